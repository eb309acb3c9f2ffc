# Tests of the Preferences, the SNMP access settings and the download prompts, in test
# installations with the real settings store, the fleet and the real pollstat.
set(_preferences_runtime prefstore rosterlib oidcatalog opsbridge textconv jobledger alertcore
  snmpbroker cipherkit strcodec discover pollstat alertrun prefstore_agent_stub)
set(_preferences_present)
foreach(_t IN LISTS _preferences_runtime)
  if(TARGET ${_t})
    list(APPEND _preferences_present ${_t})
  endif()
endforeach()

pelorin_test(fleetdesk_preferences_tests
  SOURCES
    tests/settings_test_support.cpp
    tests/preferences_test_support.cpp
    tests/profile_rules_test.cpp
    tests/profile_editor_test.cpp
    tests/snmp_settings_test.cpp
    tests/preferences_test.cpp
    tests/prompts_test.cpp
  LINK fleetdesk_preferences fleetdesk_test_support alertcore_api
  DEPENDS ${_preferences_present}
  FIXTURES fleet)

pelorin_test(fleetdesk_preferences_qt_tests
  SOURCES tests/settings_test_support.cpp tests/preferences_test_support.cpp tests/preferences_qt_test.cpp
  LINK fleetdesk_preferences_views fleetdesk_test_support alertcore_api Qt6::Test
  DEPENDS ${_preferences_present}
  FIXTURES fleet)
foreach(_t fleetdesk_preferences_tests fleetdesk_preferences_qt_tests)
  target_include_directories(${_t} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../core/tests
    ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_definitions(${_t} PRIVATE AGENT_PROGRAM_STUB="${PELORIN_TEST_BIN}/prefstore_agent_stub")
endforeach()
