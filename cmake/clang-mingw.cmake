# The shipped clang builds (see tools/build.sh): clang and lld against the
# MinGW-w64 headers and libraries of VORLINT_TRIPLE, with CodeView debug
# information, a PDB beside every DLL and program (named in it by file name
# only) and output that depends on nothing but the sources. Included by
# clang-i686.cmake and clang-x86_64.cmake.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${VORLINT_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${VORLINT_TRIPLE})
set(CMAKE_RC_COMPILER ${VORLINT_TRIPLE}-windres)
set(CMAKE_SYSROOT /usr/${VORLINT_TRIPLE})
set(CMAKE_FIND_ROOT_PATH /usr/${VORLINT_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh)

# clang does not read the version folder of Debian's GCC ("12-posix"), so
# the C++ library's headers and archives are named here.
file(GLOB gcc_dirs /usr/lib/gcc/${VORLINT_TRIPLE}/*-posix)
list(SORT gcc_dirs COMPARE NATURAL)
list(POP_BACK gcc_dirs gcc_dir)
if(NOT gcc_dir)
    message(FATAL_ERROR "no /usr/lib/gcc/${VORLINT_TRIPLE}/*-posix: install g++-mingw-w64 (tools/ensure-deps.sh)")
endif()
set(cxx_headers "-isystem ${gcc_dir}/include/c++ -isystem ${gcc_dir}/include/c++/${VORLINT_TRIPLE} -isystem ${gcc_dir}/include/c++/backward")
# As GCC's MinGW target has it, for the libstdc++ that GCC built: type_info
# compares out of line (else its operator== is defined twice).
string(APPEND cxx_headers " -D__GXX_TYPEINFO_EQUALITY_INLINE=0")

# -ffile-compilation-dir: the object files name no working folder (the rest
# of their paths tools/relative-paths.sh makes relative).
set(debug_flags "-g -gcodeview -ffile-compilation-dir=.")
set(CMAKE_C_FLAGS_INIT "${debug_flags} ${VORLINT_ARCH_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${cxx_headers} ${debug_flags} ${VORLINT_ARCH_FLAGS}")
# --pdb= writes <output>.pdb; -pdbaltpath names it by file name only;
# -Brepro puts a hash of the output where a link time would be.
# -lpthread: GCC's driver adds the threads library that libstdc++ needs,
# clang does not (lld finds symbols whatever the order of the archives).
set(link_flags "-Wno-unused-command-line-argument -fuse-ld=lld -L${gcc_dir} -Wl,--pdb= -Wl,-Xlink=-pdbaltpath:%_PDB% -Wl,-Xlink=-Brepro -Wl,-Xlink=-pdbsourcepath:. -lpthread ${VORLINT_ARCH_LINK_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link_flags}")
