# Makes the shipped fonts folder OUTPUT (bin/Resources/Fonts): the catalogue
# CATALOG and, for each family, its upright font files from Debian's TLWG
# fonts (package fonts-thai-tlwg) with their copyright notes, in
# OUTPUT/<Family>/. Files are copied only when they differ. A missing file
# fails the build and names the package.
#
# Left out on purpose: the Oblique and Italic files (a face reader that goes by
# file names would take "BoldOblique" for a regular weight), and Tlwg Mono,
# Typo, Typist and Typewriter (ffmpeg 5.1's drawtext does no shaping, and their
# marks come out misplaced).
set(package fonts-thai-tlwg)
set(font_dir /usr/share/fonts/truetype/tlwg)
set(doc_dir /usr/share/doc)
# Family, then its files.
set(families
    "Waree:Waree.ttf,Waree-Bold.ttf"
    "Garuda:Garuda.ttf,Garuda-Bold.ttf"
    "Laksaman:Laksaman.ttf,Laksaman-Bold.ttf"
    "Umpush:Umpush-Light.ttf,Umpush.ttf,Umpush-Bold.ttf"
    "Loma:Loma.ttf,Loma-Bold.ttf"
    "Norasi:Norasi.ttf,Norasi-Bold.ttf"
    "Kinnari:Kinnari.ttf,Kinnari-Bold.ttf"
    "Purisa:Purisa.ttf,Purisa-Bold.ttf"
    "Sawasdee:Sawasdee.ttf,Sawasdee-Bold.ttf")

function(copy_needed source target)
    if(NOT EXISTS "${source}")
        message(FATAL_ERROR "The fonts folder needs ${source}: install the Debian package ${package} "
                            "(scripts/install-deps.sh installs what scripts/packages.txt lists).")
    endif()
    file(COPY_FILE "${source}" "${target}" ONLY_IF_DIFFERENT)
endfunction()

file(MAKE_DIRECTORY "${OUTPUT}")
file(COPY_FILE "${CATALOG}" "${OUTPUT}/CATALOG.json" ONLY_IF_DIFFERENT)
foreach(entry IN LISTS families)
    string(REPLACE ":" ";" parts "${entry}")
    list(POP_FRONT parts family)
    string(REPLACE "," ";" files "${parts}")
    file(MAKE_DIRECTORY "${OUTPUT}/${family}")
    foreach(name IN LISTS files)
        copy_needed("${font_dir}/${name}" "${OUTPUT}/${family}/${name}")
    endforeach()
    string(TOLOWER "${family}" lower)
    copy_needed("${doc_dir}/fonts-tlwg-${lower}-ttf/copyright" "${OUTPUT}/${family}/copyright")
endforeach()
