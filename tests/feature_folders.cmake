# The feature folders depend on each other in one order: a circle among them fails.
add_test(NAME feature_folders_form_no_circle
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/feature_folder_order.cmake)
