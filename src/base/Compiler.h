// What the fast paths ask of the compiler beyond the language, each with a portable fallback:
// the wide registers where the target has them, and a barrier that keeps the optimiser from
// rewriting a loop.
#pragma once

// SSE2: every x86-64 target, and 32-bit x86 where the compiler is told it may use it.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define VORLITH_SSE2 1
#include <emmintrin.h>
#else
#define VORLITH_SSE2 0
#endif

// Makes value opaque to the optimiser at this point, as if changed by code it cannot see.
#if defined(__GNUC__) || defined(__clang__)
#define VORLITH_OPAQUE(value) asm("" : "+r"(value))
#else
#define VORLITH_OPAQUE(value) static_cast<void>(value)
#endif

// Keeps a function out of its callers.
#if defined(__GNUC__) || defined(__clang__)
#define VORLITH_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define VORLITH_NOINLINE __declspec(noinline)
#else
#define VORLITH_NOINLINE
#endif
