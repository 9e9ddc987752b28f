# rediv_library(NAME DIRS dir... [DEPS target...] [PRIVATE_DEPS target...])
# A core layer: every .cpp in the named folders under core/. The include root
# is core/, so headers are included as "base/result.h". Each call adds its
# folders as the next layer of REDIV_LAYERS ("base|platform|…"), which the
# include check of the tests reads.
function(rediv_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
    rediv_add_layer(${ARG_DIRS})
    set(sources "")
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/core/${dir}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/core)
        target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/core)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# rediv_add_layer(dir...): the named folders of core/ form the next layer up.
function(rediv_add_layer)
    list(JOIN ARGN "," folders)
    get_property(layers GLOBAL PROPERTY REDIV_LAYERS)
    if(layers)
        set(layers "${layers}|${folders}")
    else()
        set(layers "${folders}")
    endif()
    set_property(GLOBAL PROPERTY REDIV_LAYERS "${layers}")
endfunction()

# rediv_tests(AREA DEPS target...)
# One test program per area from tests/AREA/*_test.cpp. Files named
# *_media_test.cpp go to a second program labelled "media": they run the real
# ffmpeg on the media that the "media" fixture makes once per run. Files named
# *_fault_test.cpp go to a program labelled "fault": they kill helper
# processes at random moments in bounded loops.
function(rediv_tests area)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*_test.cpp)
    file(GLOB media CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*_media_test.cpp)
    file(GLOB fault CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*_fault_test.cpp)
    file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*_fixture.cpp)
    set(plain ${all})
    if(media)
        list(REMOVE_ITEM plain ${media})
    endif()
    if(fault)
        list(REMOVE_ITEM plain ${fault})
        add_executable(${area}_fault_tests ${fault} ${helpers})
        target_link_libraries(${area}_fault_tests PRIVATE rediv_test_support ${ARG_DEPS})
        gtest_discover_tests(${area}_fault_tests NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS fault)
    endif()
    if(plain)
        add_executable(${area}_tests ${plain} ${helpers})
        target_link_libraries(${area}_tests PRIVATE rediv_test_support ${ARG_DEPS})
        gtest_discover_tests(${area}_tests NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS "${area}")
    endif()
    if(media)
        add_executable(${area}_media_tests ${media} ${helpers})
        target_link_libraries(${area}_media_tests PRIVATE rediv_test_support ${ARG_DEPS})
        gtest_discover_tests(${area}_media_tests NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS media FIXTURES_REQUIRED media)
    endif()
endfunction()
