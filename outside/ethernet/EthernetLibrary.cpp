// The Ethernet library binding.
