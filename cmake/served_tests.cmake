# Checks that every test owning a fake server holds it through the served fixture
# (tests/support/served_fixture.h), which stops the server before the test's pages go.
# A server, or a client pointed at one, declared anywhere else is torn down in an order
# each test would have to get right by hand. Run as a script:
#   cmake -DSOURCE_DIR=<checkout> -P cmake/served_tests.cmake
# Fails naming each line.
cmake_minimum_required(VERSION 3.16)
file(GLOB_RECURSE files ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h)
list(FILTER files EXCLUDE REGEX "/tests/(support|node_modules)/")
set(owned
    # a server as a member or a local, by value or by pointer
    "FakeHttpServer[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*[\n({]"
    "(unique_ptr|shared_ptr|optional|make_unique|make_shared)<FakeHttpServer>"
    "new[ \t]+FakeHttpServer"
    # a client pointed at a server, outside the fixture's hold()
    "TestEnvironment[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*[({][^)}]"
    "(make_unique|make_shared|emplace)<TestEnvironment>\\([^)]"
    # the fixture's own teardown, written by hand
    "stopServerAndDrain\\(")
list(JOIN owned "|" pattern)
set(found "")
foreach(file IN LISTS files)
    # A semicolon would split the text as a CMake list: each ends a line here instead.
    file(READ ${file} text)
    string(REPLACE ";" "\n" text "${text}")
    string(REGEX MATCHALL "${pattern}" matches "${text}")
    foreach(match IN LISTS matches)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        string(STRIP "${match}" match)
        list(APPEND found "${shown}: ${match}")
    endforeach()
endforeach()
if(found)
    list(LENGTH found count)
    list(JOIN found "\n  " shown)
    message(FATAL_ERROR "${count} fake servers or clients held outside the served fixture "
                        "(hold them through Served<...>, hold() or otherServer()):\n  ${shown}")
endif()
