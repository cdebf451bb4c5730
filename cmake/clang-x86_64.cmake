# The shipped 64-bit build: clang and lld, PDBs (see clang-mingw.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VORLINT_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/clang-mingw.cmake)
