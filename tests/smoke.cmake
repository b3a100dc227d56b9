# The real-input smoke test starts the client executable itself under a virtual X
# server (Xvfb, xdotool: see scripts/install-deps.sh).
if(TARGET tst_smoke)
    add_dependencies(tst_smoke tessaro)
    set_tests_properties(tst_smoke PROPERTIES TIMEOUT 120)
endif()
