# The help pages and the manual page that restate what the analyzer says of
# itself are made from its output when it is built: the report excerpts from
# a run on the example, the message catalog, the switches. The hand-written
# pages come from share/help with the rest of the installation tree.
set(QUARL_HELP_GEN ${CMAKE_SOURCE_DIR}/scripts/help-generate)
file(GLOB QUARL_HELP_TEMPLATES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/share/helpgen/*)
file(GLOB QUARL_HELP_EXAMPLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.f
     ${CMAKE_SOURCE_DIR}/examples/*.f90 ${CMAKE_SOURCE_DIR}/examples/*.inc)
set(QUARL_MAN_DIR ${CMAKE_BINARY_DIR}/man)

if(TARGET quarl)
  set(QUARL_HELP_PAGES ${QUARL_STAGE}/help/08_reports.smhtml ${QUARL_STAGE}/help/13_messages.smhtml
      ${QUARL_STAGE}/help/14_cmdline.smhtml)
  add_custom_command(
    OUTPUT ${QUARL_HELP_PAGES} ${QUARL_MAN_DIR}/quarl.1
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUARL_STAGE}/help ${QUARL_MAN_DIR}
    COMMAND ${PERL_EXECUTABLE} ${QUARL_HELP_GEN} --quarl $<TARGET_FILE:quarl>
            --examples ${CMAKE_SOURCE_DIR}/examples --templates ${CMAKE_SOURCE_DIR}/share/helpgen
            --out ${QUARL_STAGE}/help
            --man-in ${CMAKE_SOURCE_DIR}/share/man/quarl.1.in --man-out ${QUARL_MAN_DIR}/quarl.1
    DEPENDS quarl ${QUARL_HELP_GEN} ${QUARL_HELP_TEMPLATES} ${QUARL_HELP_EXAMPLES}
            ${CMAKE_SOURCE_DIR}/share/man/quarl.1.in
    COMMENT "Writing the help pages and the manual page made from the analyzer's output"
    VERBATIM)
  add_custom_target(help_pages ALL DEPENDS ${QUARL_HELP_PAGES} ${QUARL_MAN_DIR}/quarl.1)
  install(FILES ${QUARL_MAN_DIR}/quarl.1 DESTINATION share/man/man1)
endif()

# Where man(1) looks once the package is installed: PREFIX/share/man.
install(FILES ${CMAKE_SOURCE_DIR}/share/man/quarlgui.1 DESTINATION share/man/man1)
