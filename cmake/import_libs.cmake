# Import libraries of this width's library, made from its module-definition
# file so that every export links under the C name the header declares (the
# linker's own would not serve the two 32-bit hook procedures): one for MinGW
# and one for the Microsoft linker.
set(VORLINT_IMPORT_LIBS ${PROJECT_BINARY_DIR}/implib/lib${VORLINT_LIBRARY_NAME}.dll.a
                        ${PROJECT_BINARY_DIR}/implib/${VORLINT_LIBRARY_NAME}.lib)
add_custom_command(OUTPUT ${VORLINT_IMPORT_LIBS}
    COMMAND ${PROJECT_SOURCE_DIR}/tools/import-libs.sh ${VORLINT_DEF}
            ${PROJECT_BINARY_DIR}/implib ${VORLINT_WIDTH}
    DEPENDS ${VORLINT_DEF} ${PROJECT_SOURCE_DIR}/tools/import-libs.sh
    COMMENT "Import libraries of ${VORLINT_LIBRARY_NAME}.dll"
    VERBATIM)
add_custom_target(vorlint_import_libs ALL DEPENDS ${VORLINT_IMPORT_LIBS})
