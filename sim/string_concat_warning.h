// GCC 12 at -O3 wrongly warns that adding a literal to a std::string may copy
// overlapping bytes (GCC bug 105329). The few functions where it arises are
// wrapped in these two marks; other compilers and versions see nothing.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define TG_GCC12_RESTRICT_OFF \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define TG_GCC12_RESTRICT_ON _Pragma("GCC diagnostic pop")
#else
#define TG_GCC12_RESTRICT_OFF
#define TG_GCC12_RESTRICT_ON
#endif
