# Sourced by the benches. write_project <folder> <extension> <frames> <project file>: copies the
# folder's picture one.<extension> to f1 ... f<frames> beside it, and writes a project of those frames.
write_project() {
    {
        printf 'Zel Title:   ZEL\r\nCode Base :   \r\nWidth :       100\r\nHeight :      100\r\n'
        printf 'Center :      0\r\nRepeat :      0\r\nBG Color :    \r\nBG Image :    \r\nTiled  :      0\r\n'
        printf 'TotalFrames: %d\r\n' "$3"
        i=1
        while [ $i -le "$3" ]; do
            cp "$1/one.$2" "$1/f$i.$2"
            printf 'Frame_%d :       %s\r\nStartPos_%d :    1\r\nURL_%d :         \r\n' $i "$1/f$i.$2" $i $i
            printf 'Target_:%d :      0\r\nEffect_:%d :      0\r\nSpeed_:%d :      10\r\nRotate_:%d :      0\r\nDelay_:%d :      0\r\n' $i $i $i $i $i
            i=$((i + 1))
        done
    } > "$4"
}
