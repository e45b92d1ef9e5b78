# SKERROW_SANITIZE=ON builds everything under AddressSanitizer and UndefinedBehaviorSanitizer,
# with any finding fatal.
if(SKERROW_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
