# vorlin_add_tag_library(NAME SOURCES src... [DESTINATION dir])
#
# Builds a tag library plugin that engines load with {% load NAME %}: a
# module named exactly NAME (no "lib" prefix), linked to Vorlin, with moc
# run so that Q_PLUGIN_METADATA takes effect.
#
# In the build tree it lands in ${VORLIN_BUILD_PLUGIN_ROOT}/zeph6/vorlin, so
# Engine::addPluginPath(VORLIN_BUILD_PLUGIN_ROOT) finds it before install.
# It is installed into the plugin directory of the Vorlin it was built
# against, where every engine looks, unless DESTINATION names another
# plugin root's zeph6/vorlin folder (then add that root to the engine).
set(VORLIN_PLUGIN_SUBDIR "zeph6/vorlin")
if(NOT DEFINED VORLIN_BUILD_PLUGIN_ROOT)
    set(VORLIN_BUILD_PLUGIN_ROOT "${CMAKE_BINARY_DIR}/vorlin-plugins")
endif()

function(vorlin_add_tag_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESTINATION" "SOURCES")
    if(NOT arg_SOURCES)
        message(FATAL_ERROR "vorlin_add_tag_library(${name}): no SOURCES given")
    endif()
    if(NOT arg_DESTINATION)
        set(arg_DESTINATION "${VORLIN_PLUGIN_DIR}")
    endif()
    add_library(${name} MODULE ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE Vorlin::Vorlin)
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        AUTOMOC ON
        CXX_VISIBILITY_PRESET hidden
        LIBRARY_OUTPUT_DIRECTORY "${VORLIN_BUILD_PLUGIN_ROOT}/${VORLIN_PLUGIN_SUBDIR}")
    install(TARGETS ${name} LIBRARY DESTINATION "${arg_DESTINATION}")
endfunction()
