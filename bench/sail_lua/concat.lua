-- The same algorithm as BM_SailConcat.
local s = ''
for i = 1, 20000 do s = s .. 'x' end
assert(#s == 20000)
