# Tests of the discovery settings and the schedule editor, in test installations with the real
# settings store; the agent programs of the store are its recording stand-in.
set(_discovery_settings_runtime prefstore rosterlib oidcatalog opsbridge textconv jobledger
  alertcore snmpbroker cipherkit strcodec discover pollstat prefstore_agent_stub)
set(_discovery_settings_present)
foreach(_t IN LISTS _discovery_settings_runtime)
  if(TARGET ${_t})
    list(APPEND _discovery_settings_present ${_t})
  endif()
endforeach()

pelorin_test(fleetdesk_discovery_settings_tests
  SOURCES
    tests/settings_test_support.cpp
    tests/address_text_test.cpp
    tests/schedule_editor_test.cpp
    tests/methods_page_test.cpp
    tests/address_pages_test.cpp
    tests/agent_page_test.cpp
    tests/discovery_settings_sheet_test.cpp
  LINK fleetdesk_discovery_settings fleetdesk_test_support
  DEPENDS ${_discovery_settings_present}
  FIXTURES fleet)
target_compile_definitions(fleetdesk_discovery_settings_tests PRIVATE
  AGENT_PROGRAM_STUB="${PELORIN_TEST_BIN}/prefstore_agent_stub")

pelorin_test(fleetdesk_discovery_settings_qt_tests
  SOURCES tests/settings_test_support.cpp tests/discovery_settings_qt_test.cpp
  LINK fleetdesk_discovery_settings_views fleetdesk_test_support Qt6::Test
  DEPENDS ${_discovery_settings_present}
  FIXTURES fleet)
target_compile_definitions(fleetdesk_discovery_settings_qt_tests PRIVATE
  AGENT_PROGRAM_STUB="${PELORIN_TEST_BIN}/prefstore_agent_stub")
foreach(_t fleetdesk_discovery_settings_tests fleetdesk_discovery_settings_qt_tests)
  target_include_directories(${_t} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../core/tests
    ${CMAKE_CURRENT_SOURCE_DIR}/tests)
endforeach()
