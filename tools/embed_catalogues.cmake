# Writes the shipped message catalogues (data/po/*.po) into one C++ source,
# so that the game speaks every shipped language wherever it runs (an
# installed game, a copied build, the web page) without looking for files.
#   cmake -DOUT=FILE -DCATALOGUES=a.po;b.po -P tools/embed_catalogues.cmake
set(text "// Written by tools/embed_catalogues.cmake from data/po: do not edit.\n")
string(APPEND text "#include \"ui/words.h\"\n\nnamespace words {\n\nconst std::vector<ShippedCatalogue>& shippedCatalogues() {\n")
string(APPEND text "  static const std::vector<ShippedCatalogue> kCatalogues = {\n")
foreach(file ${CATALOGUES})
  get_filename_component(name ${file} NAME)
  file(READ ${file} body)
  string(FIND "${body}" ")po\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file}: holds )po\" and cannot be embedded")
  endif()
  string(APPEND text "      {\"data/po/${name}\", R\"po(${body})po\"},\n")
endforeach()
string(APPEND text "  };\n  return kCatalogues;\n}\n\n}  // namespace words\n")
file(WRITE ${OUT}.tmp "${text}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
