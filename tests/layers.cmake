# The layer rule holds by construction: each probe below is a file that breaks it,
# compiled with the include paths of its layer only, and its test passes when the
# build refuses the include. The probes are never part of the normal build.
function(tessaro_layer_probe name layer source missing)
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/layers/${source})
    target_link_libraries(${name} PRIVATE ${layer})
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name})
    # Two builds in one folder at once would trip over each other.
    set_tests_properties(${name} PROPERTIES
        # clang's wording, then GCC's.
        PASS_REGULAR_EXPRESSION "${missing}(' file not found|: No such file or directory)"
        RESOURCE_LOCK tessaro_build_folder
        TIMEOUT 120)
endfunction()

tessaro_layer_probe(layer_base_includes_core tessaro_base base_includes_core.cpp
    "core/network/api_client.h")
tessaro_layer_probe(layer_core_includes_feature tessaro_core core_includes_feature.cpp
    "features/auth/auth_state_notifier.h")
tessaro_layer_probe(layer_core_includes_widgets tessaro_core core_includes_widgets.cpp "QWidget")
tessaro_layer_probe(layer_shared_includes_app tessaro_shared shared_includes_app.cpp "app/startup.h")
tessaro_layer_probe(layer_feature_includes_shell tessaro_features feature_includes_shell.cpp
    "features/shell/shell_screen.h")
tessaro_layer_probe(layer_bills_include_page tessaro_bills bills_include_page.cpp
    "features/counters/billing_page.h")

# Inside core, too, each folder sits above the ones it includes and none includes back
# up: the bookings above the network and storage, the provider container below them
# all. A circle between two of core's folders fails here, naming the includes that close it.
add_test(NAME layer_core_folders_form_no_circle
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DLAYER=core -P ${CMAKE_SOURCE_DIR}/cmake/folder_order.cmake)
