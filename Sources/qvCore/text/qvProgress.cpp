/*
 * Defines the single progress hook. It starts empty, so callers test it before calling.
 */
#include "qvCore/text/qvProgress.h"

TqvProgressHook ProgressHook;
