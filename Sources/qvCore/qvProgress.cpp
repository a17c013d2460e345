/*
 * Defines the global progress hook; callers test it before reporting percentages.
 */
#include "qvCore/qvProgress.h"

TqvProgressHook ProgressHook;
