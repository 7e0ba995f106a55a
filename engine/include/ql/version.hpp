/*
 * Declares the function that returns the engine's version string.
 */
#pragma once
namespace ql {
const char* engineVersion();
}
