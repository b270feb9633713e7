# The Windows build links static libraries (tools/windows/build-prefix.sh), where the
# order on the link line matters: each ICU library before the ones it needs.
set_property(TARGET ICU::i18n APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::uc)
set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::data)
