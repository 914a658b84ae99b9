# Writes OUT as FIRST followed by SECOND (cmake -DFIRST=a -DSECOND=b -DOUT=c -P).
file(READ ${FIRST} first)
file(READ ${SECOND} second)
file(WRITE ${OUT} "${first}\n${second}")
