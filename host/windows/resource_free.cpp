// A program without resources: scripts/windows-check makes sure resource_check rejects it.
int main()
{
    return 0;
}
