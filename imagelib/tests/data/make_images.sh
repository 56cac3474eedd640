#!/bin/sh
# How the bitmap, GIF and icon fixtures were made (ImageMagick 6, run in this
# folder). The tests only read the results; nothing here runs at test time.
set -e
convert colours15.ppm -type truecolor BMP3:rgb24.bmp
convert colours15.ppm BMP2:core24.bmp
convert colours15.ppm -alpha set -type TrueColorAlpha BMP:argb32_v5.bmp
convert colours15.ppm -define bmp:subtype=RGB565 BMP:rgb565_v5.bmp
convert colours15.ppm -define bmp:subtype=RGB555 BMP:rgb555_v5.bmp
convert colours15.ppm -type palette BMP3:pal4.bmp
convert colours21.ppm -type palette -compress none BMP3:pal8.bmp
convert colours21.ppm -type palette BMP3:pal8_rle.bmp
convert bw.ppm -type bilevel BMP3:mono1.bmp
convert colours15.ppm GIF:one.gif
convert colours15.ppm \( colours15.ppm -flop \) -delay 20 -loop 0 GIF:two.gif
convert colours15.ppm -transparent '#000000' GIF:transparent.gif
convert colours15.ppm -scale 16x16! /tmp/src16.png
convert colours15.ppm -scale 8x8! /tmp/src8.png
convert /tmp/src16.png /tmp/src8.png -adjoin two.ico
convert /tmp/src8.png -alpha set -channel A -fx 'i<2?0:1' +channel alpha8.ico
