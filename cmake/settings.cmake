# Checks the CUBETRIO_* build settings before anything uses them: each may hold only the characters
# it needs, so no value can end a define early, run a command in the build, or change a link's shape.
function(cubetrio_check_setting name pattern what)
  set(value "${${name}}")
  if(NOT value MATCHES "${pattern}")
    message(FATAL_ERROR "${name}=\"${value}\" is not a valid setting: ${what}. "
                        "Set it with -D${name}=... and configure again.")
  endif()
endfunction()

set(CUBETRIO_HOST_RULE "^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$")
set(CUBETRIO_HOST_WHAT "a host name takes only letters, digits, '.' and '-', and neither begins nor ends with '.' or '-'")
cubetrio_check_setting(CUBETRIO_PRIVACY_HOST "${CUBETRIO_HOST_RULE}" "${CUBETRIO_HOST_WHAT}")
cubetrio_check_setting(CUBETRIO_STORE_HOST "${CUBETRIO_HOST_RULE}" "${CUBETRIO_HOST_WHAT}")
cubetrio_check_setting(CUBETRIO_PROMO_PRODUCT_ID "^[A-Za-z0-9._]+$"
                       "a product id takes only letters, digits, '.' and '_'")
cubetrio_check_setting(CUBETRIO_DEVELOPER_NAME "^[A-Za-z0-9._ -]+$"
                       "a developer name takes only letters, digits, spaces, '.', '_' and '-'")
cubetrio_check_setting(CUBETRIO_AD_APP_KEY "^([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])*$"
                       "the advertising key is empty or lowercase hexadecimal")
string(LENGTH "${CUBETRIO_AD_APP_KEY}" CUBETRIO_AD_APP_KEY_LENGTH)
if(NOT CUBETRIO_AD_APP_KEY_LENGTH EQUAL 0 AND NOT CUBETRIO_AD_APP_KEY_LENGTH EQUAL 48)
  message(FATAL_ERROR "CUBETRIO_AD_APP_KEY is not a valid setting: the advertising key is empty or 48 "
                      "lowercase hexadecimal characters (it has ${CUBETRIO_AD_APP_KEY_LENGTH}).")
endif()
