# The real-input smoke test starts the client executable itself under a virtual X
# server (Xvfb, xdotool: see scripts/install-deps.sh).
if(TARGET tst_smoke)
    add_dependencies(tst_smoke tessaro)
    # It visits every page with real keys: under the sanitizers on a two-core machine
    # that takes minutes.
    set_tests_properties(tst_smoke PROPERTIES TIMEOUT 900)
endif()
