# The shipped 32-bit library, bridge and host program: clang and lld, PDBs
# (see clang-mingw.cmake). clang 14 passes empty classes (the C++ library's
# iterator tags) to 32-bit member functions without the stack slot that GCC
# gives them, so 32-bit code from clang must not share code with the
# GCC-built libstdc++: -nostdlib++ makes any use of it a link error. What
# needs libstdc++ in 32 bits (the tests) is built with GCC.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VORLINT_TRIPLE i686-w64-mingw32)
# Frames of our code walkable in a 32-bit dump without the PDB too.
set(VORLINT_ARCH_FLAGS -fno-omit-frame-pointer)
set(VORLINT_ARCH_LINK_FLAGS -nostdlib++)
include(${CMAKE_CURRENT_LIST_DIR}/clang-mingw.cmake)
