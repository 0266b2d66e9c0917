message(STATUS x)
