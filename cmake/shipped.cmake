# What every shipped DLL and program gets from the build that ships it.
# From clang and lld: the DWARF that lld keeps from the runtime's archives
# removed, so that its PDB is its only debug information. In the 32-bit GCC
# tree, built with VORLINT_CLANG32_BUILD (tools/build.sh does), the library,
# the bridge and the host program are clang's from that tree, PDB beside:
# the tests run against those. VORLINT_PDB_BINARIES lists this tree's binaries that have a
# PDB, for the install rules and tools/pack.sh.
#   vorlint_shipped_binary(<target>)
set(VORLINT_CLANG32_BUILD "" CACHE PATH "Build folder of the 32-bit clang tree of the shipped binaries")
set(VORLINT_PDB_BINARIES "" CACHE INTERNAL "")
# What the bill of materials (tools/sbom.py) reads of this tree: its
# compilers, as CMake found them, in linked/toolchain.txt, and for each
# shipped binary what its link took from the toolchain (tools/link-facts.sh)
# in linked/<file>.txt.
file(WRITE ${PROJECT_BINARY_DIR}/linked/toolchain.txt
    "width=${VORLINT_WIDTH}\n"
    "cxx=${CMAKE_CXX_COMPILER}\ncxx_id=${CMAKE_CXX_COMPILER_ID}\ncxx_version=${CMAKE_CXX_COMPILER_VERSION}\n"
    "c=${CMAKE_C_COMPILER}\nc_id=${CMAKE_C_COMPILER_ID}\nc_version=${CMAKE_C_COMPILER_VERSION}\n"
    "target=${CMAKE_CXX_COMPILER_TARGET}\nclang32=${VORLINT_CLANG32_BUILD}\n")
function(vorlint_shipped_binary target)
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
        set(name ${target})
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
        set(file ${name}.dll)
    else()
        set(file ${name}.exe)
    endif()
    get_target_property(launcher ${target} CXX_LINKER_LAUNCHER)
    if(NOT launcher)
        set(launcher)
    endif()
    set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
        ${PROJECT_SOURCE_DIR}/tools/link-facts.sh ${PROJECT_BINARY_DIR}/linked/${file}.txt
        ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${launcher})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND llvm-strip --strip-debug $<TARGET_FILE:${target}>
            VERBATIM)
    elseif(VORLINT_CLANG32_BUILD AND VORLINT_WIDTH EQUAL 32
           AND target MATCHES "^(vorlinthook|vorlintbridge|vorlinthost)$")
        set(built ${VORLINT_CLANG32_BUILD}/${file})
        # Linked again (and so copied again) whenever clang's build changes.
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${built})
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E copy ${built} $<TARGET_FILE:${target}>
            COMMAND ${CMAKE_COMMAND} -E copy ${VORLINT_CLANG32_BUILD}/${name}.pdb
                    $<TARGET_FILE_DIR:${target}>/${name}.pdb
            VERBATIM)
    else()
        return()
    endif()
    set(list ${VORLINT_PDB_BINARIES})
    list(APPEND list ${file})
    list(REMOVE_DUPLICATES list)
    set(VORLINT_PDB_BINARIES "${list}" CACHE INTERNAL "")
endfunction()
