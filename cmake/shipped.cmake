# What every shipped DLL and program gets from the build that ships (clang
# and lld): the DWARF that lld keeps from the C++ runtime's archives removed,
# so that its PDB is its only debug information, and that PDB installed for
# the symbols archive (component "symbols", which tools/pack.sh lays out as
# a symbol store). The GCC build has neither.
#   vorlint_shipped_binary(<target>)
function(vorlint_shipped_binary target)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        return()
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND llvm-strip --strip-debug $<TARGET_FILE:${target}>
        VERBATIM)
endfunction()
