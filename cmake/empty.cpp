// A translation unit with nothing in it: the layer checks link whole layers around it.
