// Whether the tests run in a sanitizer build (scripts/sanitize.sh): there, time limits
// measure the sanitizer rather than the code, and tests keep only what they check besides.
#pragma once

#if defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define TELKAR_SANITIZER_BUILD 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__)
 #define TELKAR_SANITIZER_BUILD 1
#endif

#ifdef TELKAR_SANITIZER_BUILD
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif
