# The feature folders depend on each other in one order: a circle among them fails.
add_test(NAME feature_folders_form_no_circle
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DLAYER=features -P ${CMAKE_SOURCE_DIR}/cmake/folder_order.cmake)
