-- The native object is a table here.
local p = {x = 0, y = 0}
local i = 0
while i < 10000000 do p.x = p.x + 1; i = i + 1 end
print(p.x)
