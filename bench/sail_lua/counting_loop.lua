-- The same algorithm as BM_SailCountingLoop.
local i, s = 0, 0
while i < 1000000 do s = s + i * 3 % 7; i = i + 1 end
assert(s == 2999997)
