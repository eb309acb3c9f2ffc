# The discovery settings sheet with its four pages and input dialogs, and the schedule editor
# every console dialog with schedules shares: controllers without a toolkit
# (fleetdesk_discovery_settings) and their Qt views (fleetdesk_discovery_settings_views).
add_library(fleetdesk_discovery_settings STATIC
  src/control_states.cpp
  src/schedule_editor.cpp
  src/methods_page.cpp
  src/address_list_page.cpp
  src/broadcast_page.cpp
  src/address_input.cpp
  src/unicast_page.cpp
  src/unicast_input.cpp
  src/address_list_file.cpp
  src/agent_page.cpp
  src/discovery_settings_sheet.cpp
)
target_include_directories(fleetdesk_discovery_settings PUBLIC include PRIVATE src)
target_link_libraries(fleetdesk_discovery_settings PUBLIC fleetdesk_core)

add_library(fleetdesk_discovery_settings_views STATIC
  views/src/discovery_settings_views.cpp
  views/src/schedule_editor_view.cpp
  views/src/settings_pages_views.cpp
  views/src/address_input_views.cpp
)
target_include_directories(fleetdesk_discovery_settings_views PUBLIC views/include)
target_link_libraries(fleetdesk_discovery_settings_views PUBLIC
  fleetdesk_discovery_settings fleetdesk_core_views winkit Qt6::Widgets)

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/discovery_settings_tests.cmake)
  include(${CMAKE_CURRENT_SOURCE_DIR}/tests/discovery_settings_tests.cmake)
endif()
