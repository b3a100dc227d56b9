# The credential store test against a real Secret Service (gnome-keyring in a private
# D-Bus session). The plain run of tst_core_keychain skips it.
if(TARGET tst_core_keychain)
    add_test(NAME tst_core_keychain_secret_service
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/run_with_keyring.sh $<TARGET_FILE:tst_core_keychain>)
    set_tests_properties(tst_core_keychain_secret_service PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT 120)
    set_property(TEST tst_core_keychain_secret_service APPEND PROPERTY ENVIRONMENT ${TESSARO_SANITIZER_ENV})
endif()
