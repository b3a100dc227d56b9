# The leak checker still reports a leak in the client's own slot on a QtPdf signal:
# the probe leaks 4 KB on purpose, and the entry passes only when that leak is reported
# (a suppression that names the whole QtPdf library would hide it).
if(TARGET tst_shared_printing AND TESSARO_SANITIZE)
    add_test(NAME pdf_slot_leak_is_reported COMMAND tst_shared_printing -class TestPdfLeakProbe)
    set_tests_properties(pdf_slot_leak_is_reported PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TESSARO_LEAK_PROBE=1"
        PASS_REGULAR_EXPRESSION "Direct leak of 4096 byte"
        TIMEOUT 120)
    set_property(TEST pdf_slot_leak_is_reported APPEND PROPERTY ENVIRONMENT ${TESSARO_SANITIZER_ENV})
endif()
