# Checks that no method is named like a field: the client keeps the leading underscore
# for member fields, so `Class::_name(` in a definition reads as a field being called.
# Run as a script:
#   cmake -DSOURCE_DIR=<checkout> -P cmake/method_names.cmake
# Fails naming each definition.
cmake_minimum_required(VERSION 3.16)
file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.cpp)
set(found "")
foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[A-Za-z0-9_:<>, *&]*[A-Z][A-Za-z0-9]*::_[a-z][A-Za-z0-9]*\\(")
    foreach(line IN LISTS lines)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        list(APPEND found "${shown}: ${line}")
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n  " shown)
    message(FATAL_ERROR "Methods named like fields (drop the leading underscore):\n  ${shown}")
endif()
