# Printing libraries that the client must refuse to load
# (tests/shared/printing/tst_printing_backend.cpp): one of another build, and one from
# before libraries carried the stamp of their build.
add_library(tessaro_printing_of_another_build MODULE ${CMAKE_CURRENT_SOURCE_DIR}/printing_library/foreign_printing.cpp)
target_compile_definitions(tessaro_printing_of_another_build PRIVATE
    TESSARO_FOREIGN_STAMP="${PROJECT_VERSION}+another-build")
add_library(tessaro_printing_without_stamp MODULE ${CMAKE_CURRENT_SOURCE_DIR}/printing_library/foreign_printing.cpp)
foreach(library tessaro_printing_of_another_build tessaro_printing_without_stamp)
    target_link_libraries(${library} PRIVATE Qt6::Core)
    set_target_properties(${library} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    if(TARGET tst_shared_printing)
        add_dependencies(tst_shared_printing ${library})
    endif()
endforeach()
