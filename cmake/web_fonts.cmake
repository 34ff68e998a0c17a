# Cuts each system font (its path in GEN/font-*.txt) to the glyphs its atlas bakes (GEN/glyphs-*.txt),
# without hinting (the atlases ignore it), into GEN/fonts/.
foreach(pair "latin;latin;DejaVuSans.ttf" "japanese;all;ipag.ttf" "display;display;Comfortaa-Bold.ttf")
  list(GET pair 0 font)
  list(GET pair 1 glyphs)
  list(GET pair 2 name)
  file(READ ${GEN}/font-${font}.txt source)
  execute_process(
    COMMAND ${PYFTSUBSET} ${source} --unicodes-file=${GEN}/glyphs-${glyphs}.txt --no-hinting
            --output-file=${GEN}/fonts/${name}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "pyftsubset could not cut ${source}")
  endif()
endforeach()
