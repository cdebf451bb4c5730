# What a host takes: install rules, the import libraries, the CMake package
# configuration and the zip made by CPack:
#   bin/      the DLL and the programs beside it
#   bin/x64/  the 64-bit library and its bridge, where the hosting library looks
#   include/  the public headers
#   lib/      import libraries for MinGW and for the Microsoft linker, the
#             hosting library
#   lib/cmake/vorlinthook/  package configuration (vorlint::hook) and its version
include(CMakePackageConfigHelpers)

# Import libraries made from the export list, so that every export links under
# the C name the header declares (the linker's own would not serve the two
# hook procedures).
set(VORLINT_IMPORT_LIBS ${PROJECT_BINARY_DIR}/implib/libvorlinthook.dll.a
                        ${PROJECT_BINARY_DIR}/implib/vorlinthook.lib)
add_custom_command(OUTPUT ${VORLINT_IMPORT_LIBS}
    COMMAND ${PROJECT_SOURCE_DIR}/tools/import-libs.sh ${PROJECT_SOURCE_DIR}/res/vorlinthook.def
            ${PROJECT_BINARY_DIR}/implib
    DEPENDS ${PROJECT_SOURCE_DIR}/res/vorlinthook.def ${PROJECT_SOURCE_DIR}/tools/import-libs.sh
    COMMENT "Import libraries of vorlinthook.dll"
    VERBATIM)
add_custom_target(vorlint_import_libs ALL DEPENDS ${VORLINT_IMPORT_LIBS})

# The shipped binaries, whichever of them this build makes: DLLs and programs
# to bin/, static libraries to lib/. The files are installed as built: the DLL
# in the package is the one the build checked.
set(VORLINT_SHIPPED_TARGETS vorlinthook vorlinthost vorlinthosting)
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
install(FILES include/vorlinthook.h include/vorlinthosting.h DESTINATION include)
# The 64-bit tree, which tools/build.sh builds in this build's x64 folder. Not
# optional: a release without its 64-bit half is refused.
set(VORLINT_X64_BUILD ${PROJECT_BINARY_DIR}/x64 CACHE PATH "Build folder of the 64-bit tree")
install(PROGRAMS ${VORLINT_X64_BUILD}/vorlinthook64.dll ${VORLINT_X64_BUILD}/vorlintbridge64.exe
        DESTINATION bin/x64)
install(FILES ${VORLINT_IMPORT_LIBS} DESTINATION lib)
install(FILES README.md LICENSE DESTINATION .)
install(DIRECTORY docs DESTINATION . FILES_MATCHING PATTERN "*.png")

set(VORLINT_CONFIG_DIR lib/cmake/vorlinthook)
set(VORLINT_BIN_DIR bin)
set(VORLINT_LIB_DIR lib)
set(VORLINT_INCLUDE_DIR include)
configure_package_config_file(cmake/vorlinthookConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/vorlinthookConfig.cmake
    INSTALL_DESTINATION ${VORLINT_CONFIG_DIR}
    PATH_VARS VORLINT_BIN_DIR VORLINT_LIB_DIR VORLINT_INCLUDE_DIR)
# The library is 32-bit: a 64-bit consumer is told the package does not fit.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/vorlinthookConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/vorlinthookConfig.cmake
              ${PROJECT_BINARY_DIR}/package/vorlinthookConfigVersion.cmake
        DESTINATION ${VORLINT_CONFIG_DIR})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vorlinthook)
set(CPACK_PACKAGE_VENDOR "${VORLINT_COPYRIGHT_HOLDER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Share button in other applications' title bars")
set(CPACK_PACKAGE_FILE_NAME vorlinthook-${PROJECT_VERSION}-win32)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_CHECKSUM SHA256)  # vorlinthook-<version>-win32.zip.sha256 beside the zip
include(CPack)
