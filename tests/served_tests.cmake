# Every test that owns a fake server holds it through the served fixture.
add_test(NAME fake_servers_are_served
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/served_tests.cmake)
