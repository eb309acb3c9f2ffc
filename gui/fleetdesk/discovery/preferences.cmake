# The Preferences with the refresh-schedule dialog, the SNMP access settings (model, community
# names, profile list and editor with its input rules) and the small prompts of the downloads
# (proxy server, HTTP user name): controllers without a toolkit (fleetdesk_preferences) and
# their Qt views (fleetdesk_preferences_views).
add_library(fleetdesk_preferences STATIC
  src/ansi_text.cpp
  src/snmp_settings.cpp
  src/profile_rules.cpp
  src/profile_editor.cpp
  src/community_dialog.cpp
  src/preferences_dialog.cpp
  src/proxy_dialog.cpp
  src/user_prompt.cpp
)
target_include_directories(fleetdesk_preferences PUBLIC include)
target_link_libraries(fleetdesk_preferences PUBLIC fleetdesk_discovery_settings fleetdesk_core snmp_binding)

add_library(fleetdesk_preferences_views STATIC
  views/src/preferences_views.cpp
  views/src/profile_views.cpp
  views/src/prompt_views.cpp
)
target_include_directories(fleetdesk_preferences_views PUBLIC views/include)
target_link_libraries(fleetdesk_preferences_views PUBLIC
  fleetdesk_preferences fleetdesk_discovery_settings_views winkit Qt6::Widgets)

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/preferences_tests.cmake)
  include(${CMAKE_CURRENT_SOURCE_DIR}/tests/preferences_tests.cmake)
endif()
