# Stages the installation's catalog data (data/catalog) into the program folder, with the
# folder layout the catalog reads: the OID catalogues and the log column items beside the
# programs, model files in dev/, network-card files in nic/, wireless files in wnc/ and the
# pictures in image/<model>/. The maker's model files and their pictures are installed in
# their encoded form, made here from the plain sources with strcodec-tool.
set(CATALOG_DATA ${CMAKE_SOURCE_DIR}/data/catalog)

pelorin_stage_files(FILES
  ${CATALOG_DATA}/DEVOID.dat
  ${CATALOG_DATA}/NICOID.dat
  ${CATALOG_DATA}/SYSOID.dat
  ${CATALOG_DATA}/logcolitem.dat)

file(GLOB _plain_models ${CATALOG_DATA}/dev/*.dat)
pelorin_stage_files(DEST dev FILES ${_plain_models})
file(GLOB _nic_files ${CATALOG_DATA}/nic/*.dat)
pelorin_stage_files(DEST nic FILES ${_nic_files})
file(GLOB _wnc_files ${CATALOG_DATA}/wnc/*.dat)
pelorin_stage_files(DEST wnc FILES ${_wnc_files})

# Plain pictures of the plain model files.
foreach(_folder qs300 universal)
  file(GLOB _pictures ${CATALOG_DATA}/pictures/${_folder}/*.gif)
  pelorin_stage_files(DEST image/${_folder} FILES ${_pictures})
endforeach()

# Encoded model files: dev-encoded/<name>.txt becomes dev/<NAME> (no extension), and the
# model's pictures image/<name>/ hold encoded picture files the catalog decodes on first use.
set(_encoded_outputs)
if(TARGET strcodec-tool)
  foreach(_model qp2040 qm4055)
    string(TOUPPER ${_model} _encoded_name)
    set(_source ${CATALOG_DATA}/dev-encoded/${_model}.txt)
    set(_target ${PELORIN_STAGE}/dev/${_encoded_name})
    add_custom_command(OUTPUT ${_target}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PELORIN_STAGE}/dev
      COMMAND $<TARGET_FILE:strcodec-tool> encode-catalog ${_source} ${_target}
      DEPENDS ${_source} strcodec-tool
      COMMENT "Encoding model file ${_encoded_name}")
    file(GLOB _pictures ${CATALOG_DATA}/pictures/${_model}/*.gif)
    set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/pictures-${_model}.stamp)
    add_custom_command(OUTPUT ${_stamp}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PELORIN_STAGE}/image/${_model}
      COMMAND $<TARGET_FILE:strcodec-tool> encode-pictures ${CATALOG_DATA}/pictures/${_model}
              ${PELORIN_STAGE}/image/${_model}
      COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
      DEPENDS ${_pictures} strcodec-tool
      COMMENT "Encoding the pictures of ${_model}")
    list(APPEND _encoded_outputs ${_target} ${_stamp})
    install(FILES ${_target} DESTINATION ${PELORIN_PROGRAM_FOLDER}/dev)
    install(DIRECTORY ${PELORIN_STAGE}/image/${_model} DESTINATION ${PELORIN_PROGRAM_FOLDER}/image)
  endforeach()
endif()
add_custom_target(oidcatalog_data ALL DEPENDS ${_encoded_outputs})
add_dependencies(oidcatalog oidcatalog_data)
