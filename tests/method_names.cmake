# Methods are named without the leading underscore that marks a field.
add_test(NAME methods_are_not_named_like_fields
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/method_names.cmake)
