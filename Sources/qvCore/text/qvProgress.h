#pragma once
// The process-wide progress callback. Long operations (reading and writing definition
// files, importing table data) report to it; it is empty unless a user interface installs
// its progress display. percent runs from 0 to just below 100; message may be empty.
#include <functional>
#include <string>

using TqvProgressHook = std::function<void(const std::string &message, int percent)>;

extern TqvProgressHook ProgressHook;
