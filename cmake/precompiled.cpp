// The target that precompiles its kind of headers for every target reusing them; nothing of its own.
