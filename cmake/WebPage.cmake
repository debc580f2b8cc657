# cmake -DSOURCE=page.js -DOUTPUT=site/page.js -DWASM=site/breachline.wasm -P cmake/WebPage.cmake
# Copies the page's script, writing in the module's size for the loading bar.
file(SIZE "${WASM}" wasm_bytes)
file(READ "${SOURCE}" text)
string(REPLACE "@BREACHLINE_WASM_BYTES@" "${wasm_bytes}" text "${text}")
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
