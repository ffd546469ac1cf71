local it = {n = 0}
function it.hasNext() return it.n < 1000000 end
function it.next() it.n = it.n + 1; return it.n end
local sum = 0
while it.hasNext() do sum = (sum + it.next() * 3) % 1000003 end
print(sum)
