# What a host takes: install rules and the CMake package configuration, from
# which tools/pack.sh makes the archives. Made in the 32-bit tree, with the
# 64-bit tree's files:
#   bin/      the 32-bit library, its bridge and the 32-bit host program
#   bin/x64/  the same of the 64-bit tree, where the hosting library looks
#   include/  the public headers
#   lib/      the 32-bit import libraries (MinGW and the Microsoft linker) and
#             hosting library; lib/x64/ the 64-bit ones
#   lib/cmake/vorlinthook/  package configuration (vorlint::hook and
#             vorlint::hosting of the consumer's width) and its version
include(CMakePackageConfigHelpers)

# The shipped binaries, whichever of them this build makes: DLLs and programs
# to bin/, static libraries to lib/. The files are installed as built: the DLL
# in the package is the one the build checked.
set(VORLINT_SHIPPED_TARGETS vorlinthook vorlintbridge vorlinthost vorlinthosting)
foreach(target IN LISTS VORLINT_SHIPPED_TARGETS)
    if(TARGET ${target})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
            install(FILES $<TARGET_FILE:${target}> DESTINATION lib)
        else()
            install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION bin)
        endif()
    endif()
endforeach()
# Their PDBs, where this tree has them (VORLINT_PDB_BINARIES), for the
# symbols archive that tools/pack.sh lays out as a symbol store: installed
# only with --component symbols, never into the package itself.
foreach(target IN LISTS VORLINT_SHIPPED_TARGETS)
    if(TARGET ${target})
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "STATIC_LIBRARY")
            install(FILES $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.pdb
                    DESTINATION symbols/bin COMPONENT symbols EXCLUDE_FROM_ALL OPTIONAL)
        endif()
    endif()
endforeach()
install(FILES include/vorlinthook.h include/vorlinthosting.h DESTINATION include)
# The 64-bit tree, which tools/build.sh builds in this build's x64 folder. Not
# optional: a release without its 64-bit half is refused.
set(VORLINT_X64_BUILD ${PROJECT_BINARY_DIR}/x64 CACHE PATH "Build folder of the 64-bit tree")
install(PROGRAMS ${VORLINT_X64_BUILD}/vorlinthook64.dll ${VORLINT_X64_BUILD}/vorlintbridge64.exe
        ${VORLINT_X64_BUILD}/vorlinthost.exe DESTINATION bin/x64)
# The 64-bit tree is built after this one is configured: tools/pack.sh
# requires these where that tree writes PDBs.
install(FILES ${VORLINT_X64_BUILD}/vorlinthook64.pdb ${VORLINT_X64_BUILD}/vorlintbridge64.pdb
        ${VORLINT_X64_BUILD}/vorlinthost.pdb
        DESTINATION symbols/bin/x64 COMPONENT symbols EXCLUDE_FROM_ALL OPTIONAL)
install(FILES ${VORLINT_IMPORT_LIBS} DESTINATION lib)
install(FILES ${VORLINT_X64_BUILD}/implib/libvorlinthook64.dll.a
              ${VORLINT_X64_BUILD}/implib/vorlinthook64.lib
              ${VORLINT_X64_BUILD}/hosting/libvorlinthosting.a DESTINATION lib/x64)
install(FILES README.md LICENSE DESTINATION .)
# The pages the README links and their pictures.
install(DIRECTORY docs DESTINATION . FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

set(VORLINT_CONFIG_DIR lib/cmake/vorlinthook)
set(VORLINT_BIN_DIR bin)
set(VORLINT_LIB_DIR lib)
set(VORLINT_INCLUDE_DIR include)
configure_package_config_file(cmake/vorlinthookConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/vorlinthookConfig.cmake
    INSTALL_DESTINATION ${VORLINT_CONFIG_DIR}
    PATH_VARS VORLINT_BIN_DIR VORLINT_LIB_DIR VORLINT_INCLUDE_DIR)
# Consumers of either width: the configuration gives each the files of its own.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/vorlinthookConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${PROJECT_BINARY_DIR}/package/vorlinthookConfig.cmake
              ${PROJECT_BINARY_DIR}/package/vorlinthookConfigVersion.cmake
        DESTINATION ${VORLINT_CONFIG_DIR})
