# The library is built layer by layer. docs/architecture.md names the layers
# (the folders under src/) bottom to top and the few includes allowed to point
# upward; each layer is an object library that sees only its own headers and
# those of the layers below, so any other upward include fails to compile.
#
# Public headers all live in include/vorlin; each layer links the ones it
# owns into a directory of its own under the build tree, and only those
# directories are on the include paths.

set(VORLIN_LAYER_STAGE "${PROJECT_BINARY_DIR}/layers")

# Thread-local state (render limits, the render's lookup cache) is read on
# every write; TLS descriptors make that a load instead of a call. Not every
# compiler takes the flag.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-mtls-dialect=gnu2 VORLIN_HAS_TLS_DESCRIPTORS)

# vorlin_read_architecture(doc): sets VORLIN_LAYERS (bottom to top) and
# VORLIN_UPWARD_INCLUDES ("src/FOLDER/FILE.cpp|HEADER.h" entries).
macro(vorlin_read_architecture doc)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${doc}")
    file(STRINGS "${doc}" _layer_lines REGEX "^Layers, bottom to top: ")
    list(LENGTH _layer_lines _count)
    if(NOT _count EQUAL 1)
        message(FATAL_ERROR "${doc} needs exactly one line 'Layers, bottom to top: ...'")
    endif()
    string(REGEX REPLACE "^Layers, bottom to top: " "" VORLIN_LAYERS "${_layer_lines}")
    string(REGEX REPLACE "[ .]+$" "" VORLIN_LAYERS "${VORLIN_LAYERS}")
    string(REPLACE ", " ";" VORLIN_LAYERS "${VORLIN_LAYERS}")

    set(VORLIN_UPWARD_INCLUDES)
    file(STRINGS "${doc}" _upward_lines REGEX "^(- )?Allowed upward include: ")
    foreach(_line IN LISTS _upward_lines)
        if(NOT _line MATCHES "^(- )?Allowed upward include: (src/[^ ]+\\.cpp) -> ([^ ]+\\.h) \\(.+\\)$")
            message(FATAL_ERROR "${doc}: cannot read '${_line}'; the form is "
                "'Allowed upward include: src/FOLDER/FILE.cpp -> HEADER.h (why)'")
        endif()
        list(APPEND VORLIN_UPWARD_INCLUDES "${CMAKE_MATCH_2}|${CMAKE_MATCH_3}")
    endforeach()
endmacro()

# The layer that owns a header: a public header's layer is the one that
# lists it, an internal header's is its folder.
function(vorlin_header_layer header out_layer out_path)
    foreach(layer IN LISTS VORLIN_LAYERS)
        get_property(owned GLOBAL PROPERTY VORLIN_PUBLIC_HEADERS_${layer})
        if(header IN_LIST owned)
            set(${out_layer} "${layer}" PARENT_SCOPE)
            set(${out_path} "${PROJECT_SOURCE_DIR}/include/vorlin/${header}" PARENT_SCOPE)
            return()
        endif()
        if(EXISTS "${PROJECT_SOURCE_DIR}/src/${layer}/${header}")
            set(${out_layer} "${layer}" PARENT_SCOPE)
            set(${out_path} "${PROJECT_SOURCE_DIR}/src/${layer}/${header}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out_layer} "" PARENT_SCOPE)
endfunction()

# vorlin_add_layer(PUBLIC_HEADERS header.h...): the layer of the calling
# folder, with the public headers it owns.
function(vorlin_add_layer)
    cmake_parse_arguments(ARG "" "" "PUBLIC_HEADERS;LIBRARIES" ${ARGN})
    get_filename_component(layer "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set(stage "${VORLIN_LAYER_STAGE}/${layer}")
    file(REMOVE_RECURSE "${stage}")
    file(MAKE_DIRECTORY "${stage}")

    set(public_paths)
    foreach(header IN LISTS ARG_PUBLIC_HEADERS)
        set(path "${PROJECT_SOURCE_DIR}/include/vorlin/${header}")
        if(NOT EXISTS "${path}")
            message(FATAL_ERROR "Layer ${layer} lists ${header}, which is not in include/vorlin")
        endif()
        file(CREATE_LINK "${path}" "${stage}/${header}" SYMBOLIC)
        list(APPEND public_paths "${path}")
    endforeach()
    set_property(GLOBAL PROPERTY VORLIN_PUBLIC_HEADERS_${layer} ${ARG_PUBLIC_HEADERS})

    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    set(target vorlin_layer_${layer})
    add_library(${target} OBJECT ${sources} ${public_paths})
    get_property(below GLOBAL PROPERTY VORLIN_LAYER_INCLUDE_DIRS)
    target_include_directories(${target} PRIVATE
        "${stage}" "${CMAKE_CURRENT_SOURCE_DIR}" ${below} "${PROJECT_BINARY_DIR}/include/vorlin")
    set_property(GLOBAL APPEND PROPERTY VORLIN_LAYER_INCLUDE_DIRS "${stage}" "${CMAKE_CURRENT_SOURCE_DIR}")

    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    # Calls inside the library go straight to its own functions, not through
    # the symbol table, so small ones can be inlined where they are used.
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
    if(VORLIN_HAS_TLS_DESCRIPTORS)
        target_compile_options(${target} PRIVATE -mtls-dialect=gnu2)
    endif()
    # Rendering is many small calls across files.
    if(VORLIN_LINK_TIME_OPTIMIZATION)
        set_target_properties(${target} PROPERTIES
            INTERPROCEDURAL_OPTIMIZATION_RELEASE ON
            INTERPROCEDURAL_OPTIMIZATION_RELWITHDEBINFO ON)
    endif()
    # The objects end up in the shared library, so they export what it exports.
    target_compile_definitions(${target} PRIVATE
        Vorlin_EXPORTS
        VORLIN_PLUGIN_ROOT="${VORLIN_PLUGIN_INSTALL_ROOT}"
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII)
    target_link_libraries(${target} PRIVATE Qt6::Core ${ARG_LIBRARIES} vorlin_warnings)
    target_sources(Vorlin PRIVATE $<TARGET_OBJECTS:${target}>)
endfunction()

# The headers a header pulls in, itself included, as far as they are the
# project's own.
function(vorlin_header_closure path out)
    set(closure "${path}")
    set(pending "${path}")
    while(pending)
        list(POP_FRONT pending current)
        file(STRINGS "${current}" lines REGEX "^#include \"[^\"]+\\.h\"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
            vorlin_header_layer("${included}" included_layer included_path)
            if(included_layer AND NOT included_path IN_LIST closure)
                list(APPEND closure "${included_path}")
                list(APPEND pending "${included_path}")
            endif()
        endforeach()
    endwhile()
    set(${out} "${closure}" PARENT_SCOPE)
endfunction()

# Every src/ folder is a layer and every public header belongs to one.
function(vorlin_check_layers)
    file(GLOB folders LIST_DIRECTORIES true "${PROJECT_SOURCE_DIR}/src/*")
    foreach(folder IN LISTS folders)
        get_filename_component(name "${folder}" NAME)
        if(IS_DIRECTORY "${folder}" AND NOT name IN_LIST VORLIN_LAYERS)
            message(FATAL_ERROR "src/${name} is not among the layers in docs/architecture.md")
        endif()
    endforeach()
    file(GLOB public_headers RELATIVE "${PROJECT_SOURCE_DIR}/include/vorlin" "${PROJECT_SOURCE_DIR}/include/vorlin/*.h")
    foreach(header IN LISTS public_headers)
        vorlin_header_layer("${header}" layer path)
        if(NOT layer)
            message(FATAL_ERROR "include/vorlin/${header} belongs to no layer: list it in src/LAYER/CMakeLists.txt")
        endif()
    endforeach()
endfunction()

# Opens each allowed upward include to the one file that needs it: that
# file alone sees the header (and what the header itself pulls in).
function(vorlin_allow_upward_includes)
    file(REMOVE_RECURSE "${VORLIN_LAYER_STAGE}/upward")
    foreach(entry IN LISTS VORLIN_UPWARD_INCLUDES)
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 file)
        list(GET parts 1 header)
        set(source "${PROJECT_SOURCE_DIR}/${file}")
        string(REGEX REPLACE "^src/([^/]+)/.*" "\\1" file_layer "${file}")
        vorlin_header_layer("${header}" header_layer header_path)
        list(FIND VORLIN_LAYERS "${file_layer}" file_rank)
        list(FIND VORLIN_LAYERS "${header_layer}" header_rank)
        if(NOT EXISTS "${source}" OR file_rank LESS 0)
            message(FATAL_ERROR "Allowed upward include names ${file}, which is not in a layer")
        endif()
        if(header_rank LESS_EQUAL file_rank)
            message(FATAL_ERROR "Allowed upward include ${file} -> ${header} does not point upward")
        endif()
        file(STRINGS "${source}" uses REGEX "^#include \"${header}\"")
        if(NOT uses)
            message(FATAL_ERROR "Allowed upward include ${file} -> ${header}: the file no longer includes it")
        endif()

        string(MAKE_C_IDENTIFIER "${file}" stage_name)
        set(stage "${VORLIN_LAYER_STAGE}/upward/${stage_name}")
        file(MAKE_DIRECTORY "${stage}")
        vorlin_header_closure("${header_path}" closure)
        foreach(path IN LISTS closure)
            get_filename_component(name "${path}" NAME)
            file(CREATE_LINK "${path}" "${stage}/${name}" SYMBOLIC)
        endforeach()
        set_property(SOURCE "${source}" DIRECTORY "${PROJECT_SOURCE_DIR}/src/${file_layer}"
            APPEND PROPERTY INCLUDE_DIRECTORIES "${stage}")
    endforeach()
endfunction()

# Every file the architecture document names in backquotes exists: a path
# relative to src/ or to the project, or a bare name found in src/,
# include/vorlin or plugins/.
function(vorlin_check_architecture_paths doc)
    file(READ "${doc}" text)
    string(REGEX MATCHALL "`[A-Za-z0-9_./]+\\.(cpp|h)`" quoted "${text}")
    file(GLOB_RECURSE known RELATIVE "${PROJECT_SOURCE_DIR}"
        "${PROJECT_SOURCE_DIR}/src/*" "${PROJECT_SOURCE_DIR}/include/vorlin/*" "${PROJECT_SOURCE_DIR}/plugins/*")
    set(names)
    foreach(path IN LISTS known)
        get_filename_component(name "${path}" NAME)
        list(APPEND names "${name}")
    endforeach()
    foreach(entry IN LISTS quoted)
        string(REPLACE "`" "" path "${entry}")
        if(path MATCHES "/")
            if(NOT EXISTS "${PROJECT_SOURCE_DIR}/src/${path}" AND NOT EXISTS "${PROJECT_SOURCE_DIR}/${path}")
                message(FATAL_ERROR "${doc} names ${path}, which is not in the tree")
            endif()
        elseif(NOT path IN_LIST names)
            message(FATAL_ERROR "${doc} names ${path}, which is not in the tree")
        endif()
    endforeach()
endfunction()
