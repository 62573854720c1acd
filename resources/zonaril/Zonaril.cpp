// The zone maps of the classification charts. The library carries nothing but its compiled-in
// resources, which register themselves under ":/Zonaril/" when the library is loaded.
