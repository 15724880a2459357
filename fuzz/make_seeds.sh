#!/bin/sh
# Writes small seed inputs for the fuzz targets into $1/<target>/ (default build-fuzz/seeds).
# Pictures are made by GraphicsMagick (gm) and by hand; nothing is fetched.
set -e
out=${1:-build-fuzz/seeds}
mkdir -p "$out/fuzz_projectfile" "$out/fuzz_settings" "$out/fuzz_linkscanner" "$out/fuzz_numbers" \
         "$out/fuzz_gif" "$out/fuzz_pictureheader" "$out/fuzz_pictureload"

printf 'Zel Title:   ZEL\r\nCode Base :   /srv/classes\r\nWidth :       120\r\nHeight :      80\r\nCenter :      0\r\nRepeat :      3\r\nBG Color :    255,0,12\r\nBG Image :    /srv/bg.gif\r\nTiled  :      1\r\nTotalFrames: 2\r\nFrame_1 :       /srv/a.gif\r\nStartPos_1 :    19\r\nURL_1 :         http://example.org/\r\nTarget_:1 :      1\r\nEffect_:1 :      4\r\nSpeed_:1 :      10\r\nRotate_:1 :      2\r\nDelay_:1 :      100\r\nFrame_2 :       /srv/b.jpg\r\nStartPos_2 :    4\r\nURL_2 :         \r\nTarget_:2 :      0\r\nEffect_:2 :      20\r\nSpeed_:2 :      1.5\r\nRotate_:2 :      \r\nDelay_:2 :      0\r\n' > "$out/fuzz_projectfile/two-frames.zel"
printf 'Zel Title:   ZEL\nCode Base :   \n' > "$out/fuzz_projectfile/short.zel"

printf '\001[General]\r\nToolTips=Yes\r\nINI_GEN_TUTORIAL = "False"\r\n[Web Server]\r\nDefault Login=bob\r\nDefault Password=12,44,90\r\n[URLCOMBO]\r\nCOMBO0=http://a/\r\nCOMBO1=\r\n' > "$out/fuzz_settings/general.ini"
printf '\007; comment\n[general]\ntooltips=no\n\n[ Editing ]\nx=1\rY=2\r' > "$out/fuzz_settings/mixed.ini"

printf '<html><body>\r\n<APPLET code="Zel.class" codebase="classes/" width=120 height=80>\r\n<param name=image1 value="a.gif,5">\r\n<param name=sound value= b.au>\r\n<param name=other value=info.class>\r\n</APPLET>\r\n<applet Code=X.class>\r\n<param value="c.jpg">\r\n</applet></body></html>\r\n' > "$out/fuzz_linkscanner/page.html"

for n in 12 -1.5e3 1,234.5 32767.5 -32768.5 ' 1' '2 ' 0.000001 1e308 '+7'; do
  printf '%s' "$n" > "$out/fuzz_numbers/$(printf '%s' "$n" | od -An -tx1 | tr -d ' \n')"
done

gm convert -size 8x6 gradient:red-blue -colors 7 "$out/fuzz_gif/gm.gif"
gm convert -size 8x6 xc:green "$out/fuzz_gif/plain.gif"
# By hand: application, comment and control extensions, a plain text extension, a local table,
# two images.
printf 'GIF89a\004\000\002\000\201\000\000\377\000\000\000\377\000\000\000\377\377\377\377!\377\013NETSCAPE2.0\003\001\000\000\000!\376\002hi\000!\371\004\004\012\000\000\000!\001\014\001\001\001\001\001\001\001\001\001\001\001\001\001t\000!\371\004\005\000\000\001\000,\000\000\000\000\004\000\002\000\201\377\377\377\000\000\377\000\377\000\377\000\000\010\013\000\003\010\034H\260\240\301\203\010\003\002\000,\000\000\000\000\001\000\001\000\000\002\002D\001\000;' > "$out/fuzz_gif/handmade.gif"

for f in gif png jpg bmp tif pcx; do
  gm convert -size 6x4 gradient:yellow-navy "$out/fuzz_pictureheader/p.$f"
done
gm convert -size 6x4 gradient:yellow-navy -colors 16 "BMP2:$out/fuzz_pictureheader/os2.bmp"
gm convert -size 6x4 gradient:yellow-navy -colors 16 -type Palette "BMP3:$out/fuzz_pictureheader/p4.bmp"
gm convert -size 6x4 gradient:white-black -colorspace gray "$out/fuzz_pictureheader/grey.png"
gm convert -size 6x4 gradient:yellow-navy -colors 5 "PNG8:$out/fuzz_pictureheader/palette.png"
# The common kinds of each format, whose depth the reader works out in its own way. A fuzzer cannot
# make them from the others: a PNG header carries a checksum, and a BMP's pixels must fill its size.
# PNG: RGB, RGBA, grey with alpha, 16 bits a sample (grey, RGB, RGBA), 1-bit grey.
gm convert -size 6x4 gradient:yellow-navy "PNG24:$out/fuzz_pictureheader/rgb.png"
gm convert -size 6x4 gradient:yellow-navy -matte -fill '#ff000080' -draw 'point 1,1' "PNG32:$out/fuzz_pictureheader/rgba.png"
gm convert -size 6x4 gradient:white-black -colorspace gray -matte -fill '#80808080' -draw 'point 1,1' \
    -type GrayscaleMatte -depth 8 "$out/fuzz_pictureheader/grey-alpha.png"
gm convert -size 6x4 gradient:white-black -colorspace gray -depth 16 "$out/fuzz_pictureheader/grey16.png"
gm convert -size 6x4 gradient:yellow-navy -depth 16 "$out/fuzz_pictureheader/rgb16.png"
gm convert -size 6x4 gradient:yellow-navy -matte -fill '#ff000080' -draw 'point 1,1' -depth 16 \
    "$out/fuzz_pictureheader/rgba16.png"
gm convert -size 6x4 gradient:white-black -monochrome "$out/fuzz_pictureheader/mono.png"
# BMP: 1 bit and 24 bits a pixel. JPEG: grey.
gm convert -size 6x4 gradient:white-black -monochrome "BMP3:$out/fuzz_pictureheader/mono.bmp"
gm convert -size 6x4 gradient:yellow-navy -type TrueColor "BMP3:$out/fuzz_pictureheader/rgb24.bmp"
gm convert -size 6x4 gradient:white-black -type Grayscale "$out/fuzz_pictureheader/grey.jpg"
cp "$out"/fuzz_pictureheader/* "$out/fuzz_pictureload/"
cp "$out"/fuzz_gif/*.gif "$out/fuzz_pictureload/"
