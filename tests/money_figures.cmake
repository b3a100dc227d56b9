# Money is exact: no binary floating point in the code that carries money to a page
# (cmake/money_figures.cmake lists that code and the lines in it that are not money).
add_test(NAME money_code_holds_no_binary_floating_point
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/money_figures.cmake)
