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
